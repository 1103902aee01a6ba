-r lib.lib a.rel b.rel
