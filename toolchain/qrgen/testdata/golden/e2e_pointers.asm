; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	XBC,(_p)
	ld	WA,(_x)
	ld	(XBC),WA
	ld	XBC,(_p)
	ld	XWA,0x2
	add	(_p),XWA
	incw	0x3,(XBC)
	ld	XWA,(_p)
	ld	WA,(XWA)
	ld	(_x),WA
	ret
f_area section data large align=2,2
	public _p
_p:
	dsb 4
	public _x
_x:
	dsb 2
	end
