#include "TestSupport.h"

#include "components/Paths.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace vantreo::test {

namespace {
std::atomic<int> Counter{0};
}

TTempDir::TTempDir() {
    const auto Base =
        std::filesystem::temp_directory_path() /
        ("vantreo-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
    std::filesystem::remove_all(Base);
    std::filesystem::create_directories(Base);
    FPath = FromFsPath(Base) + PathDelim;
}

TTempDir::~TTempDir() {
    std::error_code Ec;
    std::filesystem::permissions(ToFsPath(FPath), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ec);
    std::filesystem::remove_all(ToFsPath(FPath), Ec);
}

std::string TTempDir::Write(std::string_view RelativeName, std::string_view Contents) const {
    const std::string Full = FPath + std::string(RelativeName);
    std::filesystem::create_directories(ToFsPath(ExtractFilePath(Full)));
    std::ofstream Out(ToFsPath(Full), std::ios::binary);
    Out.write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    if (!Out)
        throw std::runtime_error("cannot write test file " + Full);
    return Full;
}

std::string TTempDir::MakeDir(std::string_view RelativeName) const {
    std::string Full = FPath + std::string(RelativeName);
    std::filesystem::create_directories(ToFsPath(Full));
    if (Full.back() != PathDelim)
        Full += PathDelim;
    return Full;
}

std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(ToFsPath(Path), std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise) {
    std::string Pass;
    std::string Telem;
    for (const auto& [Az, El] : Samples) {
        Pass += "t " + std::to_string(Az) + " " + std::to_string(El) + "\n";
        Telem += "9000 f 12000 " + std::to_string(Noise) + "\n";
    }
    Dir.Write(Prefix + "pass.dat", Pass);
    Dir.Write(Prefix + "telem.dat", Telem);
}

TUnprivilegedRun RunUnprivileged(const TTempDir& Dir, const std::function<std::string()>& Body) {
    TUnprivilegedRun Run;
    if (::geteuid() != 0) {
        Run.Ran = true;
        Run.Result = Body();
        return Run;
    }
    // The conventional unprivileged user and group.
    constexpr uid_t Nobody = 65534;
    constexpr gid_t NoGroup = 65534;
    std::error_code Ec;
    if (::lchown(Dir.Path().c_str(), Nobody, NoGroup) != 0) {
        Run.Why = "cannot hand the test folder to an unprivileged user";
        return Run;
    }
    for (auto It = std::filesystem::recursive_directory_iterator(ToFsPath(Dir.Path()), Ec);
         !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec))
        if (::lchown(It->path().c_str(), Nobody, NoGroup) != 0)
            Ec = std::error_code(errno, std::generic_category());
    if (Ec) {
        Run.Why = "cannot hand the test tree to an unprivileged user: " + Ec.message();
        return Run;
    }
    int Pipe[2];
    if (::pipe(Pipe) != 0) {
        Run.Why = "no pipe to the unprivileged child";
        return Run;
    }
    const pid_t Child = ::fork();
    if (Child < 0) {
        ::close(Pipe[0]);
        ::close(Pipe[1]);
        Run.Why = "cannot start an unprivileged child";
        return Run;
    }
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Result;
        int Code = 0;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
            ::setresuid(Nobody, Nobody, Nobody) != 0) {
            Result = std::string("cannot give up the superuser's rights: ") + std::strerror(errno);
            Code = 3;
        } else {
            try {
                Result = Body();
            } catch (const std::exception& E) {
                Result = std::string("the test body raised: ") + E.what();
            }
        }
        for (std::size_t Done = 0; Done < Result.size();) {
            const ssize_t N = ::write(Pipe[1], Result.data() + Done, Result.size() - Done);
            if (N <= 0)
                break;
            Done += static_cast<std::size_t>(N);
        }
        ::close(Pipe[1]);
        ::_exit(Code);
    }
    ::close(Pipe[1]);
    char Buffer[4096];
    for (;;) {
        const ssize_t N = ::read(Pipe[0], Buffer, sizeof Buffer);
        if (N <= 0)
            break;
        Run.Result.append(Buffer, static_cast<std::size_t>(N));
    }
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 3) {
        Run.Why = Run.Result;
        return Run;
    }
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        Run.Result +=
            "\n(the unprivileged child ended abnormally, status " + std::to_string(Status) + ")";
    Run.Ran = true;
    return Run;
}

} // namespace vantreo::test
