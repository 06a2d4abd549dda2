// Stand-ins for the program's hooks that libqum and libtalvo call, for test
// and benchmark executables that do not exercise them.
