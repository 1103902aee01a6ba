; The stack check for maximum mode.
	$MAXIMUM
	module checkStack
cVorn_code section code large align=1,1
	$INCLUDE "stack.inc"
	end
