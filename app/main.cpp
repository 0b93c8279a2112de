#include "app/startup.h"

int main(int argc, char** argv) {
    return app::runTockmere(argc, argv);
}
