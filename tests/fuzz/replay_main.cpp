// Runs a fuzz target's entry on files, without libFuzzer: the kept regression inputs and the
// seeds are replayed by every build, under the compiler and sanitizers it was made with.
// usage: replay_<target> <file or directory>...
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Not with fopen: the targets keep fopen to names in their scratch directory.
static bool read_file(const std::string& path, std::vector<std::uint8_t>* bytes) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bytes->clear();
    std::uint8_t chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    close(fd);
    return n == 0;
}

static void list_inputs(const std::string& path, std::vector<std::string>* files) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return;
    if (!S_ISDIR(info.st_mode)) {
        files->push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    while (struct dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') files->push_back(path + "/" + entry->d_name);
    closedir(dir);
}

int main(int argc, char** argv) {
    std::vector<std::string> files; // listed before the target moves into its scratch directory
    for (int i = 1; i < argc; i++)
        list_inputs(argv[i], &files);
    std::vector<std::vector<std::uint8_t>> inputs(files.size());
    for (size_t i = 0; i < files.size(); i++)
        if (!read_file(files[i], &inputs[i])) {
            std::fprintf(stderr, "cannot read %s\n", files[i].c_str());
            return 2;
        }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const std::vector<std::uint8_t>& input : inputs)
        LLVMFuzzerTestOneInput(input.data(), input.size());
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
