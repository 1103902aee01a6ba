; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module tailmerge_c
f_code section code large align=1,1
	public _tm
_tm:
	cpw	(XSP+0x4),0x0
	j	eq,L1
	ld	WA,(XSP+0x6)
	j	L7
L1:  ;1 
	ld	WA,(XSP+0x8)
L7:  ;1 
	muls	XWA,0x3
	add	WA,(XSP+0xa)
	ld	HL,WA
	ret
	public _tp
_tp:
	ld	BC,(XSP+0x4)
	cp	BC,0x0
	j	eq,L3
	ld	XWA,(XSP+0x6)
	j	L8
L3:  ;1 
	ld	XWA,(XSP+0xa)
L8:  ;1 
	ld	WA,(XWA)
	inc	0x1,WA
	muls	XWA,BC
	ld	(_g),WA
	ld	HL,WA
	ret
	public _tk
_tk:
	ld	BC,(XSP+0x8)
	ld	WA,(XSP+0x6)
	cpw	(XSP+0x4),0x0
	j	eq,L5
	muls	XWA,0x3
	ld	HL,WA
	add	HL,BC
	j	L6
L5:  ;1 
	muls	XWA,0x5
	ld	HL,WA
	add	HL,BC
L6:  ;1 
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	end
