; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module arith_c
f_code section code large align=1,1
	public _mul
_mul:
	ld	WA,(XSP+0x4)
	muls	XWA,(XSP+0x6)
	ld	HL,WA
	ret
	public _divi
_divi:
	ld	WA,(XSP+0x4)
	exts	XWA
	divs	XWA,(XSP+0x6)
	ld	HL,WA
	ret
	public _rem
_rem:
	ld	WA,(XSP+0x4)
	exts	XWA
	divs	XWA,(XSP+0x6)
	ld	HL,QWA
	ret
	public _bmul
_bmul:
	ld	L,(XSP+0x4)
	mul	HL,(XSP+0x6)
	ret
	public _lmul
_lmul:
	ld	XWA,(XSP+0x4)
	ld	XBC,(XSP+0x8)
	cal	CVH_mulls
	ret
	public _sum
_sum:
	ld	HL,0x0
	ld	BC,0x0
	cp	BC,(XSP+0x8)
	ret	ge
L2:  ;1 
	ld	WA,BC
	exts	XWA
	add	XWA,XWA
	add	XWA,(XSP+0x4)
	add	HL,(XWA)
	inc	0x1,BC
	cp	BC,(XSP+0x8)
	j	lt,L2
	ret
	public _fill
_fill:
	ld	DE,0x0
	cp	DE,0xa                    	;	10
	ret	ge
L4:  ;1 
	ld	XBC,_buf
	ld	A,(XSP+0x4)
	exts	WA
	add	WA,DE
	ld	(XBC+DE),A
	inc	0x1,DE
	cp	DE,0xa                    	;	10
	j	lt,L4
	ret
	public _calls
_calls:
	push	XIZ
	ld	IZ,(XSP+0x8)
	pushw	0x3
	push	IZ
	cal	_divi
	ld	QIZ,HL
	ld	WA,IZ
	inc	0x1,WA
	push	WA
	push	IZ
	cal	_mul
	inc	0x8,XSP
	add	HL,QIZ
	pop	XIZ
	ret
	public _shift
_shift:
	ld	BC,(XSP+0x4)
	sra	0x2,BC
	ld	HL,(XSP+0x4)
	ld	WA,(XSP+0x6)
	and	A,0xf                    	;	00001111b
	j	z,L5
	sla	A,HL
L5:  ;1 
	or	HL,BC
	ret
f_area section data large align=2,2
	public _buf
_buf:
	dsb 10
	extern large CVH_mulls
	end
