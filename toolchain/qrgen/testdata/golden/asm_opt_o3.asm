; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module opt_c
f_code section code large align=1,1
	public _twice
_twice:
	ld	BC,0x0
	ld	WA,(_g)
	add	BC,WA
	add	BC,WA
	ld	HL,BC
	ret
	public _arms
_arms:
	ld	WA,(XSP+0x4)
	add	WA,(XSP+0x6)
	cpw	(XSP+0x8),0x0
	j	eq,L1
	ld	HL,WA
	j	L2
L1:  ;1 
	muls	XWA,0x3
	ld	HL,WA
L2:  ;1 
	ret
	public _heads
_heads:
	push	IZ
	ld	IZ,0x1
	cpw	(XSP+0x6),0x0
	j	eq,L3
	cal	_f
	j	L4
L3:  ;1 
	cal	_k
L4:  ;1 
	ld	HL,IZ
	pop	IZ
	ret
	public _clear
_clear:
	ld	XBC,_tab
	ld	XWA,XBC
	lda	XBC,XBC+0x14
L6:  ;1 
	ldw	(XWA+:2),0x0
	cp	XWA,XBC
	j	ult,L6
	ret
	public _pick
_pick:
f_const section romdata large align=2,2
S50000:
	align	1
	db		5
	align	1
	db		9
	align	1
	db		7
	align	1
	db		3
	align	1
	db		11
	align	1
	db		2
	align	1
	db		8
	align	1
	db		4
	align	1
	db		0
f_code section code large align=1,1
	ld	WA,(XSP+0x4)
	cp	WA,0x0
	j	m,L25
	cp	WA,0x7
	j	le,L24
L25:  ;2 
	ld	WA,0x8
L24:  ;2 
	ld	XIX,S50000
	ld	A,(XIX+WA)
	exts	WA
	ld	HL,WA
L9:  ;1 
	ret
	public _sum
_sum:
	ld	HL,0x0
	ld	IX,0x0
	ld	BC,(XSP+0x8)
	cp	BC,0x0
	ret	le
	ld	WA,(XSP+0x4)
	ld	DE,(XSP+0x6)
	muls	XWA,DE
L19:  ;1 
	add	HL,WA
	inc	0x1,IX
	cp	IX,BC
	j	lt,L19
	ret
	public _copy
_copy:
	ld	XIY,_src
	ld	XIX,_tab
	ld	BC,0x8
	ldirw	(XIX+),(XIY+)
	ret
	public _stat
_stat:
	ld	BC,(XSP+0x4)
	ld	(_g),BC
	cp	BC,0x0
	j	eq,L22
	ld	WA,BC
	inc	0x1,WA
	j	L23
L22:  ;1 
	ld	WA,BC
	muls	XWA,0x3
L23:  ;1 
	add	WA,BC
	ld	HL,WA
	ret
f_area section data large align=2,2
	public _g
_g:
	dsb 2
	public _tab
_tab:
	dsb 20
	public _src
_src:
	dsb 16
	extern large _f,_k
	end
