#include <QCoreApplication>
#include <cstdio>

#include "service/BuildInfo.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: brisko-cli [--server URL] [--email EMAIL] [--password-stdin] COMMAND ...\n"
                         "Commands are not available in this build yet.\n");
    return 2;
}
