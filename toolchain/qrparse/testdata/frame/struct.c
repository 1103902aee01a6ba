struct S { char c; long l; };
