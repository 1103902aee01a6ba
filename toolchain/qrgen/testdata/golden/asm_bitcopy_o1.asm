; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module bitcopy_c
f_code section code large align=1,1
	public _onebit
_onebit:
	ldcf	0x6,(_t)
	stcf	0x7,(_s)
	ret
	public _samebyte
_samebyte:
	ld	XWA,_s
	ld	C,(XWA)
	and	C,0x40                   	;	00000000000000000000000001000000b
	srl	0x5,C
	andb	(XWA),0xf9              	;	00000000000000000000000011111001b
	or	(XWA),C
	ret
	public _field
_field:
	ld	A,(_t)
	and	A,0x38                   	;	00000000000000000000000000111000b
	andb	(_s),0xc7               	;	00000000000000000000000011000111b
	or	(_s),A
	ret
	public _down
_down:
	ld	WA,(_v)
	and	WA,0x7f                  	;	00000000000000000000000001111111b
	and	WA,0x7                   	;	00000000000000000000000000000111b
	sla	0xd,WA                   	;	13
	andw	(_u),0x1fff             	;	00000000000000000001111111111111b
	or	(_u),WA
	ret
	public _up
_up:
	ld	WA,(_v)
	and	WA,0x1f80                	;	00000000000000000001111110000000b
	srl	0x7,WA
	andw	(_u),0xff80             	;	00000000000000001111111110000000b
	or	(_u),WA
	ret
	public _inplace
_inplace:
	ld	XBC,(XSP+0x4)
	ld	WA,(XBC)
	and	WA,0xe000                	;	00000000000000001110000000000000b
	srl	0x6,WA
	andw	(XBC),0xe07f            	;	00000000000000001110000001111111b
	or	(XBC),WA
	ret
f_area section data large align=2,2
	public _s
_s:
	dsb 2
	public _t
_t:
	dsb 2
	public _u
_u:
	dsb 2
	public _v
_v:
	dsb 2
	end
