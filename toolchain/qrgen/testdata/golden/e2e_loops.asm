; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module a_c
f_code section code large align=1,1
	public _f
_f:
	ld	WA,(_i)
	cp	WA,(_n)
	j	ge,L1
L2:  ;1 
	incw	0x1,(_i)
	ld	WA,(_i)
	cp	WA,(_n)
	j	lt,L2
L1:  ;1 
	ldw	(_i),0x0
	ld	WA,0x0
	cp	WA,(_n)
	j	ge,L8
L4:  ;1 
	cpw	(_i),0x3
	j	eq,L6
	cpw	(_s),0x64                	;	'd' 100
	j	gt,L8
	ld	WA,(_s)
	add	WA,(_i)
	ld	(_s),WA
L6:  ;1 
	incw	0x1,(_i)
	ld	WA,(_i)
	cp	WA,(_n)
	j	lt,L4
L8:  ;3 
	decw	0x1,(_s)
	cpw	(_s),0x0
	j	gt,L8
	ret
f_area section data large align=2,2
	public _i
_i:
	dsb 2
	public _n
_n:
	dsb 2
	public _s
_s:
	dsb 2
	end
