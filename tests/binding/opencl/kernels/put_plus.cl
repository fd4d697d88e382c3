// Writes its value plus 1000 where the work item says. In SPIR-V the 1000 becomes
// specialization constant 7 (make_test_kernels.py).
__kernel void put_plus(__global int* out, int value) {
    out[get_global_id(0)] = value + 1000;
}
