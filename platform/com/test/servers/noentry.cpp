// A library without DllGetClassObject, registered as a server by a test.
extern "C" __attribute__((visibility("default"))) int ComNoEntry_Value() { return 1; }
