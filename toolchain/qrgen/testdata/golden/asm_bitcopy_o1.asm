; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MAXIMUM
	module bitcopy_c
f_code section code large align=1,1
	public _onebit
_onebit:
	ld	XBC,_s
	ld	XWA,_t
	ldcf	0x6,(XWA)
	stcf	0x7,(XBC)
	ret
	public _samebyte
_samebyte:
	ld	XBC,_s
	ld	XWA,_s
	ld	A,(XWA)
	and	A,0x40                   	;	00000000000000000000000001000000b
	srl	0x5,A
	andb	(XBC),0xf9              	;	00000000000000000000000011111001b
	or	(XBC),A
	ret
	public _field
_field:
	ld	XBC,_s
	ld	XWA,_t
	ld	A,(XWA)
	and	A,0x38                   	;	00000000000000000000000000111000b
	andb	(XBC),0xc7              	;	00000000000000000000000011000111b
	or	(XBC),A
	ret
	public _down
_down:
	ld	XBC,_u
	ld	XWA,_v
	ld	WA,(XWA)
	and	WA,0x7f                  	;	00000000000000000000000001111111b
	and	WA,0x7                   	;	00000000000000000000000000000111b
	sla	0xd,WA                   	;	13
	andw	(XBC),0x1fff            	;	00000000000000000001111111111111b
	or	(XBC),WA
	ret
	public _up
_up:
	ld	XBC,_u
	ld	XWA,_v
	ld	WA,(XWA)
	and	WA,0x1f80                	;	00000000000000000001111110000000b
	srl	0x7,WA
	andw	(XBC),0xff80            	;	00000000000000001111111110000000b
	or	(XBC),WA
	ret
	public _inplace
_inplace:
	ld	XWA,(XSP+0x4)
	ld	XBC,XWA
	ld	WA,(XWA)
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
