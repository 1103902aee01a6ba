/*
 * Points at the active variant's row without copying it, so that row must outlive its use.
 */
#include "variant.h"

namespace settings {
namespace {

const AddinVariant* g_currentVariant = &kKavelVariant;

}  // namespace

const AddinVariant& CurrentVariant() { return *g_currentVariant; }
void SetCurrentVariant(const AddinVariant& variant) { g_currentVariant = &variant; }

}  // namespace settings
