#pragma once
// Counts the bytes the whole test program allocates through operator new while a counter is
// alive. The replaced global operators live in their own translation unit, so the compiler never
// inlines them into a test and never sees a new-expression released by a call to free().

#include <cstddef>

class AllocationCounter {
public:
    AllocationCounter();   // starts counting from zero
    ~AllocationCounter();  // stops counting
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // The bytes requested since this counter started.
    std::size_t Bytes() const;
};
