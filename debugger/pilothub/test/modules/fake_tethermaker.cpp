// A target-object factory for the manager's tests: it only has to load.
extern "C" __attribute__((visibility("default"))) void* GetTetherObject(void*) { return nullptr; }
