// Test helpers for the framework's pointer exceptions.
#pragma once

#include <gtest/gtest.h>

// Expects stmt to throw a Type* and frees the exception.
#define EXPECT_AFX_THROW(stmt, Type)  \
  do {                                \
    bool zmfcThrown = false;          \
    try {                             \
      stmt;                           \
    } catch (Type * zmfcE) {          \
      zmfcThrown = true;              \
      zmfcE->Delete();                \
    }                                 \
    EXPECT_TRUE(zmfcThrown) << #stmt; \
  } while (0)
