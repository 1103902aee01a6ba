; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module chgreg_c
f_code section code large align=1,1
	public _widen
_widen:
	ld	A,(XSP+0x4)
	exts	WA
	add	WA,(XSP+0x6)
	ld	HL,WA
	ret
	public _narrow
_narrow:
	ld	WA,(XSP+0x4)
	exts	WA
	add	WA,(XSP+0x6)
	ld	L,A
	ret
	public _low
_low:
	ld	XWA,(XSP+0x4)
	muls	XWA,(XSP+0x8)
	ld	HL,WA
	ret
	public _wlong
_wlong:
	ld	HL,(XSP+0x4)
	exts	XHL
	add	XHL,(_lg)
	ret
	public _quot
_quot:
	ld	XBC,(XSP+0x4)
	ld	XWA,(XSP+0x8)
	ld	XDE,XBC
	add	XDE,XWA
	sub	XBC,XWA
	ld	XWA,XDE
	cal	CVH_divls
	inc	0x1,XHL
	ret
f_area section data large align=2,2
	public _lg
_lg:
	dsb 4
	extern large CVH_divls
	end
