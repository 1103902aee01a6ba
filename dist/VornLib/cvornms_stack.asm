; The stack check for minimum mode.
	$MINIMUM
	module checkStack
cVorn_code section code medium align=1,1
	$INCLUDE "stack.inc"
	end
