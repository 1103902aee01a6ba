; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module swhead_c
f_code section code large align=1,1
	public _marks
_marks:
	ld	WA,(XSP+0x4)
	ldw	(_g),0x1
	cp	WA,0x3
	j	eq,L6
	cp	WA,0x2
	j	eq,L5
	cp	WA,0x1
	j	eq,L4
	cp	WA,0x0
	j	ne,L7
	ld	HL,0x5
	j	L3
L4:  ;1 
	ld	HL,0x9
	j	L3
L5:  ;1 
	ld	HL,0x7
	j	L3
L6:  ;1 
	ld	HL,0x3
	j	L3
L7:  ;1 
	ld	HL,0x0
L3:  ;4 
	ret
	public _own
_own:
	ld	HL,(XSP+0x4)
	cp	HL,0x3
	j	eq,L13
	cp	HL,0x2
	j	eq,L12
	cp	HL,0x1
	j	eq,L11
	cp	HL,0x0
	j	ne,L14
	ld	HL,0x4
	ldw	(_g),0x4
	j	L10
L11:  ;1 
	ld	HL,0x4
	ldw	(_g),0x5
	j	L10
L12:  ;1 
	ld	HL,0x4
	ldw	(_g),0x6
	j	L10
L13:  ;1 
	ld	HL,0x4
	ldw	(_g),0x7
	j	L10
L14:  ;1 
	ld	HL,0x4
	ldw	(_g),0x0
L10:  ;4 
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	end
