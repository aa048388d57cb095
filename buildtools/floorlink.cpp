// Linked with one floor's library whole (CMakeLists.txt): the link fails when that floor calls a
// floor above it or beside it.
int main()
{
    return 0;
}
