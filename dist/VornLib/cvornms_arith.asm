; Long multiply, divide and remainder for minimum mode: operands in XIX
; and XIY, the result in XIX.
	$MINIMUM
	module CVH_arith
cVorn_code section code medium align=1,1
	public	CVH_mulls
	public	CVH_mullu
CVH_mulls:
CVH_mullu:
	j	i_mul

	public	CVH_divls
CVH_divls:
	push	XIY
	cal	i_divs
	pop	XIY
	ret

	public	CVH_remls
CVH_remls:
	push	XIY
	cal	i_divs
	ld	XIX,XIY
	pop	XIY
	ret

	public	CVH_divlu
CVH_divlu:
	push	XIY
	cal	i_divu
	pop	XIY
	ret

	public	CVH_remlu
CVH_remlu:
	push	XIY
	cal	i_divu
	ld	XIX,XIY
	pop	XIY
	ret

	$INCLUDE "arith.inc"
	end
