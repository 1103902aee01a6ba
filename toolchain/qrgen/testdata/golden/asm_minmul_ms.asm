; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MINIMUM
	module minmul_c
n_code section code medium align=1,1
	public _mul
_mul:
	ld	IX,(XSP+0x2)
	muls	XIX,(XSP+0x4)
	ld	HL,IX
	ret
	public _umul
_umul:
	ld	IX,(XSP+0x2)
	mul	XIX,(XSP+0x4)
	ld	HL,IX
	ret
	public _sq
_sq:
	ld	IX,(XSP+0x2)
	muls	XIX,(XSP+0x2)
	ld	HL,IX
	ret
	public _mac
_mac:
	ld	IX,(XSP+0x6)
	muls	XIX,(XSP+0x2)
	ld	WA,IX
	ld	IX,(XSP+0x2)
	muls	XIX,(XSP+0x4)
	ld	HL,IX
	add	HL,WA
	ret
	public _quo
_quo:
	ld	IX,(XSP+0x2)
	exts	XIX
	divs	XIX,(XSP+0x4)
	ld	HL,IX
	ret
	public _urem
_urem:
	ld	IX,(XSP+0x2)
	extz	XIX
	div	XIX,(XSP+0x4)
	ld	HL,QIX
	ret
	end
