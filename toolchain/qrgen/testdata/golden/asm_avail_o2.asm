; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module avail_c
f_code section code large align=1,1
	public _copies
_copies:
	ld	WA,(XSP+0x4)
	add	WA,(XSP+0x6)
	muls	XWA,(XSP+0x8)
	add	WA,WA
	add	WA,(_g)
	ld	HL,WA
	ret
	public _sum
_sum:
	ld	WA,(XSP+0x6)
	add	WA,(XSP+0x8)
	cpw	(XSP+0x4),0x0
	j	eq,L1
	ld	BC,0x1
L3:  ;1 
	add	WA,BC
	ld	HL,WA
	ret
L1:  ;1 
	ld	BC,0x2
	add	WA,WA
	j	L3
	public _quot
_quot:
	ld	WA,(XSP+0x6)
	exts	XWA
	divs	XWA,(XSP+0x8)
	cpw	(XSP+0x4),0x0
	j	eq,L4
	ld	BC,0x1
L6:  ;1 
	add	WA,BC
	ld	HL,WA
	ret
L4:  ;1 
	ld	BC,0x2
	add	WA,WA
	j	L6
	public _guarded
_guarded:
	ld	HL,0x0
	ld	BC,(XSP+0x8)
	ld	WA,(XSP+0x6)
	exts	XWA
	divs	XWA,BC
	cpw	(XSP+0x4),0x0
	j	eq,L7
	ld	DE,0x1
	cp	BC,0x0
	j	ne,L9
	j	L10
L7:  ;1 
	ld	DE,0x2
	cp	BC,0x0
	j	eq,L10
	ld	HL,WA
	add	HL,HL
	j	L10
L9:  ;1 
	ld	HL,WA
L10:  ;3 
	add	HL,DE
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	end
