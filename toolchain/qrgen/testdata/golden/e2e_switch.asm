; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	WA,(_x)
	cp	WA,0x3
	j	eq,L5
	cp	WA,0x2
	j	eq,L4
	cp	WA,0x1
	j	ne,L6
	ldw	(_y),0x1
	ret
L4:  ;1 
	ldw	(_y),0x2
L5:  ;1 
	ldw	(_y),0x3
	ret
L6:  ;1 
	ldw	(_y),0x0
	ret
f_area section data large align=2,2
	public _x
_x:
	dsb 2
	public _y
_y:
	dsb 2
	end
