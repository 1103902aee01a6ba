; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45
; Copyright(C) Vantori Corporation
	$MINIMUM
	module data_c
mydata section data large align=2,2
	public _table
_table:
	db 1
	align 1
	dfb 3,0
f_const section romdata large align=2,2
_name:
	db "abc",0
	public _pi
_pi:
	fdatad	3.14159 
mydata section data large align=2,2
	public _pt
_pt:
	dw 1
	align 1
	dw 2
ports_port section data abs=0xff00
	public _port
_port:
	dsb 2
mydata section data large align=2,2
	public _own
_own:
	dw 7
S1:
	dw 9
f_code section code large align=1,1
	public _main
_main:
f_const section romdata large align=2,2
S2:
	db "hi"
	align 2
S50000:
	fdatad	2.50000000000000000000e+00 
;<Use Variable>
; Auto:1 Para:0 Temp:1 Stat:3 Sym:3
;<intermediate-code output>
;   :   |FUNC_START
;  0:   |BEGIN
;  0:   |I0(SINT) = @_count(SINT)
;  0:   |@_count(SINT) + I0(SINT),S1(SINT)
;  0:   |L1 BGE I0(SINT),# 10
;  1:   |T0(SCHAR F*) ADDR S2(64)
;  1:   |CARG T0(SCHAR F*) #4
;  1:   |CARG @_ext(SINT) #2
;  1:   |CFARG S50000(DOUBLE) #8
;  2:   | CCALL @_put(68) #14
;  3:   |LAB,L1
;  3:   |A = I0(SINT)
;  3:   |END
;   :   |FUNC_END
f_area section data large align=2,2
	public _count
_count:
	dsb 2
_flag:
	dsb 1
	extern large _ext,_put
	end
