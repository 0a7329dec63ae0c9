// Entry point of the mivora program.
int main() { return 0; }
