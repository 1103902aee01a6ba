a : a
	echo $(
b : $(X:
X += 1
