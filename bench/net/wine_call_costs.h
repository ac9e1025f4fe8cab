// Prints what each system call of a request costs, and the wake-up of another thread.
#pragma once

void MeasureCallCosts();
