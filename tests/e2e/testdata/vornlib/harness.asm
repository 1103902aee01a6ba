; Calls of the run-time routines with known operands; the results go to
; RAM, the registers the routines must keep are checked by the caller.
	$MAXIMUM
	module harness
h_code section code large align=1,1
	extern	large CVH_mulls,CVH_divls,CVH_remls,CVH_divlu,CVH_remlu
	extern	large ._fadd_f,._fsub_f,._fmul_f,._fcmp_f,._fdiv_d,._fld_lf,._fld_fl
	public	_run
_run:
	ld	XSP,0x2ff0
	ld	XIX,0x11111111
	ld	XIY,0x22222222
	ld	XIZ,0x33333333
	; long multiply, divide and remainder: 123456 and -789
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_mulls
	ld	(r_mul),XHL
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_divls
	ld	(r_divs),XHL
	ld	XWA,0x1e240
	ld	XBC,0xfffffceb
	cal	CVH_remls
	ld	(r_rems),XHL
	; unsigned: 4000000000 and 12345
	ld	XWA,0xee6b2800
	ld	XBC,0x3039
	cal	CVH_divlu
	ld	(r_divu),XHL
	ld	XWA,0xee6b2800
	ld	XBC,0x3039
	cal	CVH_remlu
	ld	(r_remu),XHL
	; single: 1.5 and 2.25
	ld	XHL,0x3fc00000
	ld	(f_a),XHL
	ld	XHL,0x40100000
	ld	(f_b),XHL
	ld	XWA,r_fadd
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fadd_f
	ld	XWA,r_fsub
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fsub_f
	ld	XWA,r_fmul
	ld	XBC,f_a
	ld	XDE,f_b
	cal	._fmul_f
	ld	XWA,f_a
	ld	XBC,f_b
	ld	DE,0x1
	cal	._fcmp_f
	ld	(r_lt),HL
	ld	XWA,f_a
	ld	XBC,f_b
	ld	DE,0x4
	cal	._fcmp_f
	ld	(r_eq),HL
	; double: 1 / 3
	ld	XHL,0x0
	ld	(d_one),XHL
	ld	(d_three),XHL
	ld	XHL,0x3ff00000
	ld	(d_one+0x4),XHL
	ld	XHL,0x40080000
	ld	(d_three+0x4),XHL
	ld	XWA,r_ddiv
	ld	XBC,d_one
	ld	XDE,d_three
	cal	._fdiv_d
	; conversions: long from the single sum, single from -7
	ld	XWA,r_tol
	ld	XBC,r_fadd
	cal	._fld_lf
	ld	XHL,0xfffffff9
	ld	(l_m7),XHL
	ld	XWA,r_tof
	ld	XBC,l_m7
	cal	._fld_fl
	ld	(r_ix),XIX
	ld	(r_iy),XIY
	ld	(r_iz),XIZ
	halt

h_data section data large align=2,2
f_a:
	dsb	4
f_b:
	dsb	4
d_one:
	dsb	8
d_three:
	dsb	8
l_m7:
	dsb	4
	public	r_mul
	public	r_divs
	public	r_rems
	public	r_divu
	public	r_remu
	public	r_fadd
	public	r_fsub
	public	r_fmul
	public	r_lt
	public	r_eq
	public	r_ddiv
	public	r_tol
	public	r_tof
	public	r_ix
	public	r_iy
	public	r_iz
r_mul:
	dsb	4
r_divs:
	dsb	4
r_rems:
	dsb	4
r_divu:
	dsb	4
r_remu:
	dsb	4
r_fadd:
	dsb	4
r_fsub:
	dsb	4
r_fmul:
	dsb	4
r_lt:
	dsb	2
r_eq:
	dsb	2
r_ddiv:
	dsb	8
r_tol:
	dsb	4
r_tof:
	dsb	4
r_ix:
	dsb	4
r_iy:
	dsb	4
r_iz:
	dsb	4
	end
