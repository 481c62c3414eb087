/*
 * Process entry point: hands the arguments to runMain and returns its status.
 */
#include "app/app_main.hpp"

int main(int argc, char** argv) { return renovo::app::runMain(argc, argv); }
