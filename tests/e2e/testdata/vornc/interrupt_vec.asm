; The vector of SWI 3: the interrupt function of interrupt.c.
	$MAXIMUM
	module swivec
v_swi3 section romdata abs=0xffff0c
	extern	large _onswi
	dl	_onswi
	end
