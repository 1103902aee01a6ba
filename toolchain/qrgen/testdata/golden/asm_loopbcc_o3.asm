; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module loopbcc_c
f_code section code large align=1,1
	public _either
_either:
	ld	HL,0x0
	ld	IY,0x0
	ld	IX,(XSP+0x4)
	cp	IX,0x0
	ret	le
	ld	WA,(_a)
	ld	BC,(_b)
	ld	DE,0x1
	cp	WA,0x1
	j	eq,L12
	cp	BC,0x2
	j	ne,L2
L12:  ;1 
	ld	DE,0x0
L2:  ;2 
	cp	DE,0x0
	j	ne,L4
	ld	WA,IY
	exts	XWA
	add	XWA,XWA
	ld	XBC,(XSP+0x6)
	add	XWA,XBC
	add	HL,(XWA)
L4:  ;1 
	inc	0x1,IY
	cp	IY,IX
	j	lt,L2
	ret
	public _both
_both:
	ld	HL,0x0
	ld	IY,0x0
	ld	DE,(XSP+0x4)
	cp	DE,0x0
	ret	le
	ld	WA,(_a)
	ld	BC,0x1
	ld	IX,(XSP+0xa)
	cp	IX,0x3
	j	le,L6
	cp	WA,0x0
	j	eq,L6
	ld	BC,0x0
L6:  ;3 
	cp	BC,0x0
	j	ne,L8
	ld	WA,IY
	exts	XWA
	add	XWA,XWA
	ld	XIX,(XSP+0x6)
	add	XWA,XIX
	add	HL,(XWA)
L8:  ;1 
	inc	0x1,HL
	inc	0x1,IY
	cp	IY,DE
	j	lt,L6
	ret
	public _acc
_acc:
	ld	HL,0x0
	ld	IX,0x0
	ld	BC,(XSP+0x8)
	cp	BC,0x0
	ret	le
	ld	WA,(XSP+0x4)
	ld	DE,(XSP+0x6)
	muls	XWA,DE
L10:  ;1 
	add	HL,WA
	inc	0x1,IX
	cp	IX,BC
	j	lt,L10
	ret
f_area section data large align=2,2
	public _a
_a:
	dsb 2
	public _b
_b:
	dsb 2
	end
