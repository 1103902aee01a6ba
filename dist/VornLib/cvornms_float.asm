; Floating-point run-time routines for minimum mode: the addresses in WA,
; BC and DE, the parts of the registers that maximum mode uses which this
; mode has (a comparison's condition in DE, or in BC against zero, its
; answer in HL).
	$MINIMUM
	module cVorn_float
cVorn_code section code medium align=1,1

; Entered from an entry with the caller's XIX pushed and XIX at the
; entry's descriptor (operation, result format, operand format).
f_disp:
	push	XIY
	push	XIZ
	push	WA
	push	BC
	push	DE
	push	HL
	lda	XSP,XSP-0x38
	ld	XIZ,XSP
	ld	(XIZ+0x28),WA
	ldw	(XIZ+0x2a),0x0
	ld	(XIZ+0x2c),BC
	ldw	(XIZ+0x2e),0x0
	ld	(XIZ+0x30),DE
	ldw	(XIZ+0x32),0x0
	ld	A,(XIX+0x0)
	ld	(XIZ+0x34),A
	ld	A,(XIX+0x1)
	ld	(XIZ+0x35),A
	ld	A,(XIX+0x2)
	ld	(XIZ+0x36),A
	cal	f_core
	lda	XSP,XSP+0x38
	pop	HL
	pop	DE
	pop	BC
	pop	WA
	pop	XIZ
	pop	XIY
	pop	XIX
	ret

	$INCLUDE "float.inc"
	end
