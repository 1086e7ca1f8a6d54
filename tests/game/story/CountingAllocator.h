#pragma once
// Every allocation of this test program is counted, so that a test can show that a call makes none.

namespace storytest
{
long AllocationCount();
}
