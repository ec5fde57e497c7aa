// Program entry: starts the application (the main window arrives with the main-window work).
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("xra: the main window is not built yet. Simulated amplifiers, when started by "
                "scripts/run.sh, listen at 127.0.0.10 and up.\n");
    return 0;
}
