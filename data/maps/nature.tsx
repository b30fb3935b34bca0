<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="nature" tilewidth="128" tileheight="160" spacing="0" margin="0" tilecount="16" columns="8">
 <image source="../tiles/nature.png" width="1024" height="320"/>
</tileset>
