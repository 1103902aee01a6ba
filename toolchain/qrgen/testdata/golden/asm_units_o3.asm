; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module units_c
f_code section code large align=1,1
	public _shl
_shl:
	ld	HL,(XSP+0x4)
	ld	WA,(XSP+0x6)
	and	A,0xf                    	;	00001111b
	ret	z
	sla	A,HL
	ret
	public _lshr
_lshr:
	ld	XHL,(XSP+0x4)
	ld	WA,(XSP+0x8)
	bit	0x4,A
	j	z,L6
	sra	0x0,XHL
L6:  ;1 
	and	A,0xf                    	;	00001111b
	ret	z
	sra	A,XHL
	ret
	public _pick
_pick:
	cpw	(XSP+0x4),0x3
	j	le,L1
	ld	HL,0x1
	ret
L1:  ;1 
	ld	HL,0x2
	ret
	public _count
_count:
	ld	HL,0x0
	ld	WA,(XSP+0x4)
	cp	WA,0x0
	ret	le
L3:  ;1 
	add	HL,WA
	sub	WA,0x1
	j	gt,L3
	ret
	end
