// FxBase.so: the module's framework application object; the frame and the
// function objects come from fxbase_core.
namespace {

class CFxBaseApp {
 public:
  CFxBaseApp() = default;
};

[[maybe_unused]] CFxBaseApp theApp;

}  // namespace
