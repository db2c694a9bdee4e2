// Tells cmake/wine-run.sh that Wine started this test program: when
// KORVAN_START_MARK names a file, the file is made before main runs. A run
// that ends without the file never reached the program (Wine stumbled while
// starting it) and is started again; a run that made it is the program's own
// result, passed on as it is.
#include <cstdio>
#include <cstdlib>

namespace {

struct StartMark {
    StartMark()
    {
        const char* path = std::getenv("KORVAN_START_MARK");
        if (!path || !*path)
            return;
        if (std::FILE* file = std::fopen(path, "wb"))
            std::fclose(file);
    }
};

const StartMark gStartMark;

} // namespace
