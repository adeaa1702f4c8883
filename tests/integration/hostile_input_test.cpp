// The host program given careless and hostile input: one table per kind of input, each case a
// small fixture file (or a special file made here) with the exit status and the message the
// program must give. 0: done; 1: done, but an error was logged meanwhile; 2: refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/hostile";

struct Case {
  std::string arguments;
  int status;
  std::string message;  // in what the program printed, out or err
  std::string input = "";  // a fixture copied into the slot the scene names ("": none)
};

class HostileInput : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    fs::copy(kFixtures, root, fs::copy_options::recursive);
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((root / "fifo.mtl").c_str(), 0600), 0);
  }

  // Runs every case in the fixture folder copy; `slot` is the file the case's input goes to.
  void Check(const std::vector<Case>& cases, const std::string& slot = "") {
    for (const Case& c : cases) {
      if (!slot.empty()) {
        fs::remove(root / slot);
        if (!c.input.empty()) fs::copy_file(root / c.input, root / slot);
      }
      const ProgramRun run = RunHost(c.arguments, root);
      const std::string printed = run.out + run.err;
      EXPECT_EQ(run.status, c.status) << c.arguments << " " << c.input << "\n" << printed;
      EXPECT_NE(printed.find(c.message), std::string::npos) << c.arguments << " " << c.input << "\n" << printed;
    }
  }

  // A file of the size that reads as zeros and takes no room on the disk.
  void MakeSparseFile(const std::string& name, uint64_t size) {
    std::ofstream(root / name).close();
    ASSERT_EQ(truncate((root / name).c_str(), static_cast<off_t>(size)), 0);
  }
};

TEST_F(HostileInput, SceneDescriptionsAreRefusedBeyondWhatAControlWouldGive) {
  const std::string place = "(Scatter).object.params.";
  Check({
      {"--scene scenes/nesting_100_deep.json", 2, "nesting_100_deep.json: line 1, column 74: nested deeper than 64 levels"},
      {"--scene scenes/random_rotate_huge.json", 2, place + "Random_Rotate[2]: expects a number from 0 to 360, got the number 1e+38"},
      {"--scene scenes/base_scale_huge.json", 2, place + "Base_Scale[1]: expects a number from 0 to 1e+07"},
      {"--scene scenes/const_rotate_most_negative.json", 2, place + "Const_Rotate[0]: expects a number from -360 to 360"},
      {"--scene scenes/rotation_map_val_huge.json", 2, place + "Rotation_Map_Val: expects a number from 0 to 1000"},
      {"--scene scenes/random_move_huge.json", 2, place + "Random_Move1[0]: expects a number from -1e+08 to 1e+08"},
      {"--scene scenes/pattern_scale_z_negative.json", 2, place + "Pattern_ScaleZ: expects a number from 1e-07 to 100000"},
      {"--scene scenes/count_huge.json", 2, place + "Count: expects a whole number from 0 to 1e+08, got the number 2000000000"},
      {"--scene scenes/seed_65536.json", 2, place + "Seed: expects a whole number from 0 to 65535"},
      {"--scene scenes/use_pattern_2.json", 2, place + "UsePattern: expects a whole number from 0 to 1"},
      {"--scene scenes/border_func_gradient.json", 2,
       place + "Border_Func[0]: expects an object of class 'CurveControl', got one of class 'Gradient'"},
      {"--scene scenes/camera_density_func_checker.json", 2,
       place + "Camera_Density_Func[1]: expects an object of class 'CurveControl', got one of class 'Checker'"},
      {"--scene scenes/at_the_limits.json --instances 0", 0, "Instances: "},
      {"--scene scenes/scale_overflow.json", 2, "nodes[0] (Ground).scale: number out of range"},
      {"--scene scenes/number_overflow.json", 2, "number_overflow.json: not valid JSON: number overflow parsing '1e400'"},
      {"--scene scenes/composed_overflow.json", 2,
       "nodes[1] (Bigger): the transform, with its parents', does not fit in float numbers"},
      {"--scene scenes/name_escape.json", 2, "nodes[0].name: a node name may not hold control characters"},
      {"--scene scenes/name_nul.json", 2, "nodes[0].name: a node name may not hold control characters"},
      {"--scene scenes/parents_1001_deep.json", 2, "nodes[1000] (N1000).parent: nodes nest deeper than 1000 levels"},
      {"--scene scenes/parents_1000_deep.json", 0, "Scene: 1000 nodes"},
      // A key given twice would silently keep only its last value.
      {"--scene scenes/key_twice.json", 2, "key_twice.json: the key \"length\" is given twice in one object"},
      {"--scene scenes/nodes_twice.json", 2, "nodes_twice.json: the key \"nodes\" is given twice in one object"},
      {"--scene scenes/keys_once_each.json", 0, "Scene: 2 nodes"},
  });
}

TEST_F(HostileInput, DamagedSceneFilesAreRefusedWithTheChunkNamed) {
  Check({
      {"--load scene_files/current.vrs --instances 0", 0, "Instances: 100 in"},
      {"--load scene_files/version1.vrs --instances 0", 0,
       "warning Scene File: scene file 'scene_files/version1.vrs': saved in format version 1, without checksums"},
      {"--load scene_files/later_version.vrs --instances 0", 0,
       "saved in format version 3, later than this host's 2: what this host does not know of it is left out"},
      {"--load scene_files/version1_unknown_chunk.vrs", 2,
       "chunk 0x2300 is unknown, and a version 1 file has no checksums to show that it comes from a later version"},
      {"--load scene_files/flipped_param_id.vrs", 2, "scene file damaged: entry 5 at offset 1098 fails its checksum"},
      {"--load scene_files/empty_curve_points.vrs", 2, "scene file damaged: entry 0 at offset 32 fails its checksum"},
      {"--load scene_files/missing_checksum.vrs", 2, "scene file damaged: the selection at offset 13610 has no checksum"},
      {"--load scene_files/truncated.vrs", 2, "scene data truncated or corrupt: chunk 0x2100 at offset 1098"},
      {"--load scene_files/control_character_name.vrs", 2, "entry 13: the node's name holds a control character"},
      {"--load scene_files/nonfinite_transform.vrs", 2, "entry 12: the node's transform is not finite"},
      // Checksums that hold over numbers no parameter takes.
      {"--load scene_files/nan_base_scale.vrs", 2, "parameter 18 (Base_Scale): a value that is not a finite number"},
      {"--load scene_files/infinite_base_scale.vrs", 2, "parameter 18 (Base_Scale): a value that is not a finite number"},
      {"--load scene_files/nan_collision_radius.vrs", 2,
       "parameter 53 (Collision_Radius): a value that is not a finite number"},
      // Loaded, but the surface's mesh file is gone: the computation logs the error.
      {"--load scene_files/missing_obj.vrs --instances 0", 1, "hostapp: the host log took 1 error during the command"},
  });
}

// Checksums that hold over a reference turned to a target of another class, its class record
// made to match the target: each object takes only what it expects, and the file is refused.
TEST_F(HostileInput, SceneFileReferencesToTargetsOfAnotherClassAreRefused) {
  const std::string refused = "the object takes no target of that class there";
  const std::string scatter = "scene file damaged: entry 17 (an object of class 'Verrandor'), reference 0 cannot hold ";
  const std::string collision = "entry 16 (an object of class 'VXCollision'), reference 0 cannot hold ";
  const std::string painter = "entry 15 (an object of class 'VerrandorPainter'), reference 0 cannot hold ";
  Check({
      {"--load scene_files/references_intact.vrs --instances 0", 0, "Instances: 100 in"},
      {"--load scene_files/scatter_ref_camera.vrs --instances 0", 2,
       scatter + "entry 18 (an object of class 'Camera'): " + refused},
      {"--load scene_files/scatter_ref_node.vrs --instances 0", 2, scatter + "entry 26 (node 'Ground'): " + refused},
      {"--load scene_files/scatter_ref_collision_block.vrs --instances 0", 2,
       scatter + "entry 10 (parameter block 0 of class 'VXCollision'): " + refused},
      {"--load scene_files/scatter_ref_map.vrs --instances 0", 2,
       scatter + "entry 1 (an object of class 'VerrandorTexture'): " + refused},
      {"--load scene_files/collision_ref_scatter_block.vrs --instances 0", 2,
       collision + "entry 11 (parameter block 0 of class 'Verrandor'): " + refused},
      {"--load scene_files/painter_ref_node.vrs --instances 0", 2, painter + "entry 25 (node 'Stone'): " + refused},
      {"--load scene_files/painter_ref_collision_block.vrs --instances 0", 2,
       painter + "entry 10 (parameter block 0 of class 'VXCollision'): " + refused},
      // The maps' refusals fail the load too.
      {"--load scene_files/tex_ref_mask_block.vrs --instances 0", 2,
       "entry 1 (an object of class 'VerrandorTexture'), reference 0 cannot hold entry 2 (parameter block 0 of "
       "class 'VerrandorMask'): " + refused},
      {"--load scene_files/mask_ref_node.vrs --instances 0", 2,
       "entry 8 (an object of class 'VerrandorMask'), reference 1 cannot hold entry 25 (node 'Stone'): " + refused},
  });
}

// Both readers hold values to the declared ranges by one rule: the default passes (0 for
// Animation_Offset_From, below its range), and so does a table without a control of its own.
TEST_F(HostileInput, ValuesOutsideTheirRangesAreRefusedByBothReaders) {
  const std::string block = "entry 5 (parameter block 0 of class 'Verrandor'): its data could not be loaded: ";
  Check({
      {"--load scene_files/count_minus_5.vrs", 2,
       block + "parameter block: parameter 10 (Count): the value -5 is not a whole number from 0 to 1e+08"},
      {"--load scene_files/count_100000001.vrs", 2,
       "parameter 10 (Count): the value 100000001 is not a whole number from 0 to 1e+08"},
      {"--load scene_files/count_minus_5_version1.vrs", 2,
       block + "parameter block: parameter 10 (Count): the value -5 is not a whole number from 0 to 1e+08"},
      {"--load scene_files/collision_penetration_2.vrs", 2,
       "parameter 55 (Collision_Penetration): the value 2 is not a number from 0 to 1"},
      {"--scene scenes/animation_offset_from_default.json --instances 0", 0, "Instances: 100 in"},
      {"--scene scenes/animation_offset_from_default.json --save default.vrs", 0, "Scene: "},
      {"--load default.vrs --instances 0", 0, "Instances: 100 in"},
      {"--scene scenes/animation_offset_from_minus_1.json", 2,
       "(Scatter).object.params.Animation_Offset_From: expects a whole number from 1 to 1e+07 or 0, got the number -1"},
      // Scatter_Object_Percent 999.9: the source list's own limit, not the block's.
      {"--scene scenes/at_the_limits.json --save limits.vrs", 0, "Scene: "},
      {"--load limits.vrs --instances 0", 0, "Instances: "},
  });
}

// Messages that say what is wrong, in the host log as well.
TEST_F(HostileInput, LoadErrorsNameTheFaultAndTheClass) {
  const std::string vray = "--vray 'V-Ray Adv 2.30.01' ";
  Check({
      {"--scene scenes/node_mesh_itself.json", 2,
       "error   Scene Description: scenes/node_mesh_itself.json: nodes[2] (Scatter).object.params.Node_Mesh: the "
       "object would refer to itself: \"Scatter\" is the node that holds it"},
      {"--scene scenes/scatters_on_each_other.json", 2,
       "nodes[3] (Second).object.params.Node_Mesh: the object would refer to itself: the object of node \"First\" "
       "leads back to it through its references"},
      // An intact file that needs a class of the renderer is not damaged: it says where the class comes from.
      {"--load scene_files/vray_proxy.vrs", 2,
       "error   Scene File: scene file 'scene_files/vray_proxy.vrs': entry 0 is parameter block 0 of class "
       "'VRayProxy' (0x6cf53873, 0x1ff85498) of super class 0x00000010, which this host does not have: it belongs "
       "to the V-Ray renderer, which this host registers when started with --vray NAME"},
      {vray + "--load scene_files/vray_proxy.vrs", 0, "Scene: 1 node"},
      // The class of a block whose data fails is named.
      {"--load scene_files/nan_base_scale.vrs", 2, "entry 5 (parameter block 0 of class 'Verrandor'): its data"},
  });
}

TEST_F(HostileInput, SpecialAndOversizedFilesAreNeverRead) {
  MakeSparseFile("huge.vrs", kMaxSceneFileBytes + 1);
  MakeSparseFile("huge.json", kMaxSceneDescriptionBytes + 1);
  fs::create_directory(root / "folder.json");
  const std::string example = "--scene scenes/parents_1000_deep.json";
  Check({
      {"--scene fifo", 2, "hostapp: fifo: not a regular file"},
      {"--load fifo", 2, "scene file 'fifo': not a regular file"},
      {"--scene folder.json", 2, "folder.json: not a regular file"},
      {"--scene /dev/zero", 2, "/dev/zero: not a regular file"},
      {"--load /proc/self/mem", 2, "scene file '/proc/self/mem': cannot read the file: Input/output error"},
      {"--scene /proc/self/pagemap", 2, "/proc/self/pagemap: cannot read the file"},
      {"--load huge.vrs", 2, "a file of 1073741825 bytes is larger than the 1073741824 bytes this host reads"},
      {"--scene huge.json", 2, "a file of 67108865 bytes is larger than the 67108864 bytes this host reads"},
      {example + " --save fifo", 2, "cannot write scene file 'fifo': not a regular file"},
      {example + " --save /dev/null", 2, "cannot write scene file '/dev/null': not a regular file"},
      {example + " --save folder.json", 2, "cannot write scene file 'folder.json': not a regular file"},
      {"--load scene_files/current.vrs --instances 0 --export fifo", 2, "cannot write 'fifo': not a regular file"},
  });
  // The mesh and the image of a scene.
  fs::remove(root / "mesh.obj");
  ASSERT_EQ(mkfifo((root / "mesh.obj").c_str(), 0600), 0);
  fs::remove(root / "image.png");
  ASSERT_EQ(mkfifo((root / "image.png").c_str(), 0600), 0);
  Check({
      {"--scene mesh.json", 2, "nodes[0] (Ground).object.file: 'mesh.obj': Cannot import the OBJ file"},
      {"--scene mesh.json", 2, "mesh.obj\": not a regular file."},
      {"--scene bitmap.json --instances 0", 1, "Bitmap: cannot load image file \"image.png\": not a regular file"},
  });
}

TEST_F(HostileInput, AnEmptyValueIsRefusedInsteadOfReadAsTheOptionLeftOut) {
  const std::string scene = "--scene scenes/parents_1000_deep.json";
  Check({
      {scene + " --save ''", 2, "hostapp: an empty argument after --save"},
      {"--scene ''", 2, "hostapp: an empty argument after --scene"},
      {"--load ''", 2, "hostapp: an empty argument after --load"},
      {"--root '' " + scene, 2, "hostapp: an empty argument after --root"},
      {scene + " --preview ''", 2, "hostapp: an empty argument after --preview"},
      {scene + " --collapse ''", 2, "hostapp: an empty argument after --collapse"},
      {"--load scene_files/current.vrs --instances 0 --export ''", 2, "hostapp: an empty argument after --export"},
      {"'' " + scene, 2, "hostapp: an empty argument"},
  });
}

TEST_F(HostileInput, MeshFilesAndTheirMaterialLibraries) {
  Check(
      {
          {"--scene mesh.json --instances 0", 0, "Instances: 100 in", "meshes/quad.obj"},
          // Material libraries that are not regular files are not read; the mesh loads.
          {"--scene mesh.json --instances 0", 0,
           "names the material library \"/dev/zero\", which is not read: not a regular file.",
           "meshes/mtllib_dev_zero.obj"},
          {"--scene mesh.json --instances 0", 0, "fifo.mtl\", which is not read: not a regular file.",
           "meshes/mtllib_fifo.obj"},
          {"--scene mesh.json", 2, "mesh.obj\": a vertex coordinate is not a finite number.",
           "meshes/vertex_overflow.obj"},
          {"--scene mesh.json", 2, "mesh.obj\": a face refers to a vertex that does not exist.",
           "meshes/index_out_of_range.obj"},
          {"--scene mesh.json", 2, "mesh.obj\": cannot open the file: No such file or directory."},
          // Skin weights are no part of a host mesh; a joint number beyond an int (found by the
          // OBJ fuzz target) is not read.
          {"--scene mesh.json --instances 0", 0, "Instances: 100 in", "meshes/skin_weight_overflow.obj"},
          {"--scene mesh.json --instances 0", 0, "Instances: ", "meshes/fuzz_skin_weight_joint_overflow.obj"},
      },
      "mesh.obj");
}

TEST_F(HostileInput, ImagesThatCannotBeReadLeaveAnErrorAndAnExitStatusOfOne) {
  const std::string run = "--scene bitmap.json --instances 0";
  Check(
      {
          {run, 0, "Instances: 100 in", "images/white.png"},
          {run, 1, "cannot load image file \"image.png\": not a readable PNG image", "images/truncated.png"},
          {run, 1, "cannot load image file \"image.png\": image of 100000 x 100000 pixels is empty or too large",
           "images/huge_dimensions.png"},
          {run, 1, "cannot load image file \"image.png\": not a readable PNG image", "images/not_a_png.png"},
          {run, 1, "cannot load image file \"image.png\": cannot open the file: No such file or directory"},
      },
      "image.png");
}

// A mesh file that cannot be read is an error as an image is: the objects it stands for are
// missing from the instances and the render. Special files are named as what they are.
TEST_F(HostileInput, MeshFilesThatCannotBeReadLeaveAnErrorAndAnExitStatusOfOne) {
  const std::string instances = "--vray 'V-Ray Adv 2.30.01' --scene proxy.json --instances 0";
  const std::string render = "--vray 'V-Ray Adv 2.30.01' --scene proxy.json --render out.png --render-size 32x24 --samples 1";
  const std::string cannotRead = "VRayProxy: cannot read mesh file \"rock.vrmesh\": ";
  const std::string notRendered = "[Lumivane] Mesh file not rendered: ";
  Check(
      {
          {instances, 0, "Instances: 100 in", "mesh_files/box.vrmesh"},
          {render, 0, "Wrote out.png", "mesh_files/box.vrmesh"},
          {instances, 1, cannotRead + "not found"},
          {render, 1, notRendered + "rock.vrmesh: not found"},
          {instances, 1, "rock.vrmesh: a channel holds more elements than the file has bytes", "mesh_files/cut_short.vrmesh"},
          {render, 1, "hostapp: the host log took 2 errors during the command", "mesh_files/cut_short.vrmesh"},
          {instances, 1, "rock.vrmesh: not a mesh file", "mesh_files/words.vrmesh"},
          {render, 1, notRendered, "mesh_files/words.vrmesh"},
      },
      "rock.vrmesh");
  fs::remove(root / "rock.vrmesh");
  ASSERT_EQ(mkfifo((root / "rock.vrmesh").c_str(), 0600), 0);
  Check({
      {instances, 1, cannotRead + "rock.vrmesh: not a regular file"},
      {render, 1, notRendered + "rock.vrmesh: not a regular file"},
  });
  fs::remove(root / "rock.vrmesh");
  fs::create_directory(root / "rock.vrmesh");
  Check({
      {instances, 1, cannotRead + "rock.vrmesh: not a regular file"},
      {render, 1, notRendered + "rock.vrmesh: not a regular file"},
  });
}

// The ray tracer stops the program on rays beyond about 1.8e18 in any coordinate: a camera
// whose rays would start there is refused, from a scene description and from a scene file;
// a mesh flattened to nothing in one axis renders.
TEST_F(HostileInput, CamerasBeyondWhatTheRayTracerTakesAreRefused) {
  const std::string vray = "--vray 'V-Ray Adv 2.30.01' ";
  const std::string refused = "hostapp: the camera's rays start 1.85e+18 from the origin along an axis, beyond the "
                              "1.8e+18 the ray tracer takes: move the camera nearer the origin";
  Check({
      {vray + "--scene scenes/camera_far.json --render far.png --render-size 32x24", 2, refused},
      {"--scene scenes/camera_far.json --save far.vrs", 0, "Scene: 2 nodes"},
      {vray + "--load far.vrs --render far.png --render-size 32x24", 2, refused},
      {vray + "--scene scenes/flat_box.json --render flat.png --render-size 64x48", 0, "Wrote flat.png (64 x 48)"},
  });
  EXPECT_FALSE(fs::exists(root / "far.png"));
}

}  // namespace
