#pragma once

#include <gtest/gtest.h>

#include "engine/core/Assert.h"

// A programmer error the engine catches with DG_ASSERT: a death test where a failed assertion
// aborts (debug and sanitizer builds), dying with `message` in its log; elsewhere the statement runs
// and must be refused, which the test then checks. Either way the state after it is the one a refusal leaves.
#define EXPECT_MISUSE(statement, message)                   \
    do {                                                    \
        if constexpr (::engine::kAssertsAbort) {            \
            GTEST_FLAG_SET(death_test_style, "threadsafe"); \
            EXPECT_DEATH(statement, message);               \
        } else {                                            \
            statement;                                      \
        }                                                   \
    } while (0)
