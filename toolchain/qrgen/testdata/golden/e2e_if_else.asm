; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	WA,(_a)
	cp	WA,(_b)
	j	ge,L1
	ldw	(_x),0x1
	j	L2
L1:  ;1 
	ldw	(_x),0x2
L2:  ;1 
	ldw	(_x),0x3
	cpw	(_a),0x0
	j	ne,L6
	cpw	(_b),0x0
	ret	eq
L6:  ;1 
	cpw	(_x),0x0
	ret	eq
	ldw	(_x),0x5
	ret
f_area section data large align=2,2
	public _a
_a:
	dsb 2
	public _b
_b:
	dsb 2
	public _x
_x:
	dsb 2
	end
