"$(TEMP)\\main.rel" : main.c
	$(CC) -c $< -o $@
Clean :
	rm a b
	cd sub&&Forge $(MAKEFLAGS) -f sub.mak
ifeq(a
