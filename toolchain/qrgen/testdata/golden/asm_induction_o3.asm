; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module induction_c
f_code section code large align=1,1
	public _sup
_sup:
	ld	XIY,_ps
	ld	XIX,_pd
	ld	BC,0x12                   	;	18
	ldirw	(XIX+),(XIY+)
	ret
	public _wdown
_wdown:
	ld	XDE,_wd
	ld	XWA,_ws
	lda	XIY,XWA+0xe
	lda	XIX,XDE+0xe
	ld	BC,0x8
	lddrw	(XIX-),(XIY-)
	ret
	public _cdown
_cdown:
	ld	XDE,_ca
	ld	XWA,_cb
	lda	XIY,XWA+0x6
	lda	XIX,XDE+0x6
	ld	BC,0x4
	lddrw	(XIX-),(XIY-)
	ret
	public _codd
_codd:
	ld	XWA,_co
	ld	XDE,_cs
	inc	0x6,XWA
	ld	XBC,XWA
	inc	0x6,XDE
	lda	XHL,XWA-0x6
L8:  ;1 
	ld	A,(XDE)
	ld	(XBC),A
	dec	0x1,XDE
	dec	0x1,XBC
	cp	XBC,XHL
	j	uge,L8
	ret
	public _ldown
_ldown:
	ld	XDE,_la
	ld	XWA,_lb
	lda	XIY,XWA+0x12
	lda	XIX,XDE+0x12
	ld	BC,0xa                    	;	10
	lddrw	(XIX-),(XIY-)
	ret
	public _two
_two:
	ld	XBC,_tab
	ld	XWA,XBC
	lda	XBC,XBC+0x14
L12:  ;1 
	ld	DE,(XSP+0x4)
	cp	DE,0x0
	j	eq,L13
	incw	0x1,(_cnt)
L13:  ;1 
	ldw	(XWA+:2),0x0
	cp	XWA,XBC
	j	ult,L12
	ret
	public _sel
_sel:
	ld	HL,0x0
	ld	DE,0x0
	ld	XWA,_tab
L15:  ;1 
	ld	(XWA),DE
	ld	BC,(XSP+0x4)
	cp	(XWA),BC
	j	le,L16
	inc	0x1,HL
L16:  ;1 
	inc	0x1,DE
	inc	0x2,XWA
	cp	DE,0xa                    	;	10
	j	lt,L15
	ret
	public _arm
_arm:
	ld	HL,0x0
	ld	DE,0x0
L18:  ;1 
	ld	WA,(XSP+0x4)
	cp	WA,0x0
	j	eq,L19
	ld	WA,DE
	exts	XWA
	add	XWA,XWA
	ld	XBC,_tab
	add	XBC,XWA
	add	HL,(XBC)
L19:  ;1 
	inc	0x1,DE
	cp	DE,0xa                    	;	10
	j	lt,L18
	ret
f_area section data large align=2,2
	public _ps
_ps:
	dsb 36
	public _pd
_pd:
	dsb 36
	public _ws
_ws:
	dsb 16
	public _wd
_wd:
	dsb 16
	public _ca
_ca:
	dsb 8
	public _cb
_cb:
	dsb 8
	public _tab
_tab:
	dsb 20
	public _cnt
_cnt:
	dsb 2
	public _co
_co:
	dsb 7
	public _cs
_cs:
	dsb 7
	public _la
_la:
	dsb 20
	public _lb
_lb:
	dsb 20
	end
