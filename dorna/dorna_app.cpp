/*
 * Builds dorna's application on velka's, with dorna's scene factory.
 */
#include "dorna/dorna_app.h"

CDornaApp::CDornaApp() : CVelkaApp("dorna", 21386, std::make_unique<CDornaGameOptions>()) {}

std::unique_ptr<CMJSceneBase> CDornaApp::NewScene() { return MakeScene(&dorna::NewVariantScene); }
