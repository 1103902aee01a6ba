// The common base of the target service interfaces.
#pragma once

// Type information of the family is shared across the target-object
// libraries, so every class of it keeps default visibility.
#define ZELT_TETHERIF_API __attribute__((visibility("default")))

// The pointer type that CTetherObject::GetInterface hands out; the caller
// converts it with static_cast to the interface of the kind it asked for.
// Every interface declares its operations in their order and its virtual
// destructor last, so the operations take the first slots, in that order.
class ZELT_TETHERIF_API CTetherCommand {};
