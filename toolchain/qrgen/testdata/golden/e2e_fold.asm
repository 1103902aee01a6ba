; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ldw	(_u),0x3880              	;	14464
	ldw	(_x),0x2
	ld	XWA,0x20000               	;	131072
	ld	(_l),XWA
	ldw	(_x),0xffff              	;	65535 / -1
	ld	WA,0xffff                 	;	65535 / -1
	inc	0x2,WA
	ld	(_y),WA
	ld	WA,(_x)
	muls	XWA,0x3
	inc	0x3,WA
	ld	(_y),WA
	ld	WA,(_x)
	ld	(_y),WA
	ret
f_area section data large align=2,2
	public _u
_u:
	dsb 2
	public _x
_x:
	dsb 2
	public _y
_y:
	dsb 2
	public _l
_l:
	dsb 4
	end
