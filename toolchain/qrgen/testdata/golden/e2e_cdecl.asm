; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	XWA,0x5
	push	XWA
	pushw	(_x)
	cal	_add
	ld	(_x),HL
	pushw	(_x)
	pushw	_r >> 16
	pushw	_r & 0xffff
	cal	_make
	lda	XSP,XSP+0xc
	ret
	extern large _make,_add
f_area section data large align=2,2
	public _r
_r:
	dsb 8
	public _x
_x:
	dsb 2
	end
