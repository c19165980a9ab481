package android.hardware.camera2;

import com.shocker.phone.Phone;

/** The camera service: the phone's cameras by id and the torch of each. */
public class CameraManager {
    public String[] getCameraIdList() throws CameraAccessException {
        return Phone.cameraIds();
    }

    public void setTorchMode(String cameraId, boolean enabled) throws CameraAccessException {
        Phone.setTorch(cameraId, enabled);
    }
}
