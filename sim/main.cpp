// xra-sim: runs simulated XRA amplifiers until stopped.
#include <cstdio>
int main() { std::printf("xra-sim: not built yet\n"); return 0; }
