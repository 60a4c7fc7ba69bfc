// SPDX-License-Identifier: MIT
// Which host the editor believes it runs in, from the host's product string,
// and the one host it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "editor/SPluginEditor.h"
#include "engine/VSTPlugin.h"
#include "host/refusal.h"
#include "tests/host/recording_host.h"

namespace {

// One table row: the product string and vendor version the recording host will answer with, then
// the host type and display name the plug-in must derive from them.
struct Identification {
    const char* product;
    VstIntPtr vendorVersion;
    int hostType;
    const char* name;
};

// GoogleTest calls this to name each parameterised case, so a failure shows only the two inputs,
// with the product quoted so that an empty string still shows.
void PrintTo(const Identification& c, std::ostream* out) {
    *out << '"' << c.product << "\" " << c.vendorVersion;
}

class HostIdentification : public ::testing::TestWithParam<Identification> {};

TEST_P(HostIdentification, FromTheProductString) {
    const Identification& c = GetParam();
    RecordingHost host;
    host.product = c.product;
    // The vendor version separates the Cubase generations in the table, where 8200 gives
    // kHostCubase4 and 8199 gives kHostCubase.
    host.answers[audioMasterGetVendorVersion] = c.vendorVersion;
    int error = 0;
    // Identification happens inside the constructor, which also writes the load result into error.
    std::unique_ptr<VSTPlugin> plugin(new VSTPlugin(RecordingHost::callback, error, CreatePluginEditor));
    auto* editor = static_cast<SPluginEditor*>(plugin->getEditorPointer());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetHostType(), c.hostType);
    EXPECT_EQ(plugin->HostType(), c.hostType);  // the factory tells the shell
    EXPECT_STREQ(plugin->PluginHostName(), c.name);
    // Usine alone is refused, yet its type and name are still set, as the refusal message needs
    // them.
    EXPECT_EQ(error, c.hostType == kHostUsine ? kLoadHostNotSupported : kLoadOk);
    // Both strings are asked for; the version only for a Cubase.
    EXPECT_EQ(host.count(audioMasterGetVendorString), 1);
    EXPECT_EQ(host.count(audioMasterGetProductString), 1);
    // The host must be asked for the version only after the product has matched as a Cubase, and
    // never otherwise.
    const bool cubase = c.hostType == kHostCubase || c.hostType == kHostCubase4;
    EXPECT_EQ(host.count(audioMasterGetVendorVersion), cubase ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Products, HostIdentification,
    ::testing::Values(
        Identification{"Cubase SX", 8200, kHostCubase4, "Cubase4/Nuendo4"},
        Identification{"Cubase SX", 8199, kHostCubase, "Cubase/Nuendo"},
        Identification{"SAVIHost", 0, kHostSaviHost, "SaviHost"},
        Identification{"SaviHost", 0, kHostUnknown, "(unknown)"},  // case matters
        Identification{"Samplitude with Usine inside", 0, kHostSamplitude, "Samplitude"},
        Identification{"Usine Hollyhock", 0, kHostUsine, "Usine"},
        Identification{"Melodyne studio", 0, kHostMelodyne, "Melodyne"},
        Identification{"Tracktion 3", 0, kHostTracktion, "Tracktion"},
        Identification{"Cantabile Lite", 0, kHostCantabile, "Cantabile"},
        Identification{"Lumarek", 0, kHostLumarek, "Lumarek"},
        Identification{"energyXT2", 0, kHostEnergyXT, "Energy XT"},
        Identification{"EnergyXT", 0, kHostUnknown, "(unknown)"},
        // Cubase is searched first, wherever it stands.
        Identification{"Nuendo and Cubase", 9000, kHostCubase4, "Cubase4/Nuendo4"},
        Identification{"", 0, kHostUnknown, "(unknown)"},
        Identification{"test host", 0, kHostUnknown, "(unknown)"}));

TEST(HostRefusal, UsineIsNamedInTheRefusal) {
    RecordingHost host;
    host.product = "Usine";
    int error = 0;
    std::unique_ptr<VSTPlugin> plugin(new VSTPlugin(RecordingHost::callback, error, CreatePluginEditor));
    ASSERT_EQ(error, kLoadHostNotSupported);
    // The refusal text carries the host name taken from the refused instance.
    EXPECT_STREQ(ComposeRefusal(error, plugin->PluginHostName()).Data(),
                 "Failed to load plugin\n(Reason: Host not supported (Usine))");
}

// With a null callback no host can be asked, so loading still succeeds, the type stays unknown and
// the editor flag is set.
TEST(HostRefusal, WithoutAHostCallbackTheHostIsUnknown) {
    int error = 0;
    VSTPlugin plugin(nullptr, error, CreatePluginEditor);
    EXPECT_EQ(error, kLoadOk);
    EXPECT_EQ(plugin.HostType(), kHostUnknown);
    EXPECT_EQ(plugin.getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
}

}  // namespace
