// USB identities of the pod adapters.
#pragma once

// The vendor id every pod adapter carries.
inline constexpr int PodVendorId = 0x2F57;
// The product id of the Sabre-Vorn pod.
inline constexpr int SabreVornProductId = 0x0101;
