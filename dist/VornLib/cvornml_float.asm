; Floating-point run-time routines for maximum mode: the result's or first
; operand's address in XWA, the others' in XBC and XDE (a comparison's
; condition in DE, or in BC against zero, its answer in HL).
	$MAXIMUM
	module cVorn_float
cVorn_code section code large align=1,1

; Entered from an entry with the caller's XIX pushed and XIX at the
; entry's descriptor (operation, result format, operand format).
f_disp:
	push	XIY
	push	XIZ
	push	XWA
	push	XBC
	push	XDE
	push	XHL
	lda	XSP,XSP-0x38
	ld	XIZ,XSP
	ld	(XIZ+0x28),XWA
	ld	(XIZ+0x2c),XBC
	ld	(XIZ+0x30),XDE
	ld	A,(XIX+0x0)
	ld	(XIZ+0x34),A
	ld	A,(XIX+0x1)
	ld	(XIZ+0x35),A
	ld	A,(XIX+0x2)
	ld	(XIZ+0x36),A
	cal	f_core
	lda	XSP,XSP+0x38
	pop	XHL
	pop	XDE
	pop	XBC
	pop	XWA
	pop	XIZ
	pop	XIY
	pop	XIX
	ret

	$INCLUDE "float.inc"
	end
