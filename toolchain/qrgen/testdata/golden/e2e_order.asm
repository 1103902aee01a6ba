; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	WA,(_c)
	muls	XWA,(_d)
	ld	BC,WA
	ld	WA,(_a)
	muls	XWA,(_b)
	add	WA,BC
	ld	(_z),WA
	ld	WA,(_x)
	incw	0x1,(_x)
	ld	(_y),WA
	ld	WA,(_z)
	add	WA,(_y)
	ld	(_z),WA
	ret
f_area section data large align=2,2
	public _a
_a:
	dsb 2
	public _b
_b:
	dsb 2
	public _c
_c:
	dsb 2
	public _d
_d:
	dsb 2
	public _z
_z:
	dsb 2
	public _x
_x:
	dsb 2
	public _y
_y:
	dsb 2
	end
